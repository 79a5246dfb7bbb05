#pragma once
// Times a stretch of drawing into the frame's profile. When the profile waits for drawing, the GL
// is finished before the section closes, so the section holds the rasteriser's work too.
#include "engine/platform/Gl.h"

#include "engine/core/FrameProfile.h"

namespace engine::render {

class DrawSection {
public:
    DrawSection(FrameProfile& profile, const char* name) : profile_(profile), scope_(profile, name) {}
    ~DrawSection() {
        if (profile_.enabled && profile_.waitForDrawing) glFinish();
    }
    DrawSection(const DrawSection&) = delete;
    DrawSection& operator=(const DrawSection&) = delete;

private:
    FrameProfile& profile_;
    FrameProfile::Scope scope_;  // closes after the finish above
};

}  // namespace engine::render
