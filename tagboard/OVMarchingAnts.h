#pragma once

#include "tagboard/OVRectangle.h"

#include <memory>

namespace platform {
class Picture;
}

// The rubber band of the tag canvas: a rectangle that draws itself as a mid-grey area with
// a white one-pixel frame, laid over the tags at about a fifth of full opacity.
class OVMarchingAnts final : public OVRectangle {
public:
    using OVRectangle::OVRectangle;

    // The band at its size, built anew at every call; null while it is less than a pixel
    // wide or high.
    std::shared_ptr<platform::Picture> pic() const;
};
