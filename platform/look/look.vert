#version 300 es
// The looks' vertex shader: one triangle that covers the whole output; the
// fragment shader (look.frag) places the picture in it. GLSL ES 3.00, as
// look.frag, with the same first line for desktop OpenGL.
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
