#include "ball_art.h"

#include <cmath>

float sphere_light(vec3 n)
{
    const vec3 light = normalize({-0.55f, -0.7f, 0.9f});
    const vec3 eye = {0.0f, 0.0f, 1.0f};
    const float diffuse = std::pow(std::fmax(0.0f, dot(n, light)), 1.3f);
    const float specular = std::pow(std::fmax(0.0f, dot(reflect(scale(light, -1.0f), n), eye)), 20.0f);
    // A little light from below-right keeps the dark side round.
    const float rim = 0.10f * std::fmax(0.0f, dot(n, normalize({0.6f, 0.8f, 0.2f})));
    return clampf(0.02f + 0.80f * diffuse + rim + 0.50f * specular, 0.0f, 1.0f);
}

bool second_check(vec3 n)
{
    const float step = 3.14159265f / 6.0f;
    const vec3 t = {n.x * 0.94f - n.y * 0.34f, n.x * 0.34f + n.y * 0.94f, n.z};
    const float lon = std::atan2(t.x, t.z), lat = std::asin(clampf(t.y, -1.0f, 1.0f));
    const int u = int(std::floor(lon / step) + 12.0f), v = int(std::floor(lat / step) + 6.0f);
    return ((u + v) & 1) != 0;
}
