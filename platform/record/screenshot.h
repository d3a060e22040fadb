// F12 in the window: the screen as two PNG files, velmarik-NNNN.png with
// the screen's own pixels (320x200, or 720x400 in text mode) and
// velmarik-NNNN-view.png as it is seen at 4:3 (640x480, or 720x540; nearest
// neighbour, so every pixel keeps its colour).
#pragma once
#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/render.h"

// Writes both into `folder` ("." for the current directory) with the first
// number NNNN, from 0001, for which neither file exists; an existing file is
// never touched, even one made meanwhile by another program. True with
// `names` ("velmarik-0001.png and velmarik-0001-view.png"), false with a
// message.
bool write_screenshot(const std::string& folder, const screen_view& view, blink_phase blink, std::string& names,
                      std::string& error);
