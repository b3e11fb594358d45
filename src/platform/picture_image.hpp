#pragma once
/// An image that shows one picture out of several, known by name: the sound toggle's on and off
/// pictures, the level chooser's level pictures. The engine's image has a fill and a tint but no
/// picture of its own yet; until it has, this is where the picture lives.

#include <string>

#include "engine/ui/widgets.hpp"

namespace busline {

class PictureImage : public engine::Image {
public:
    /// Name of the picture on show; empty for none.
    std::string sprite;
};

/// Shows `picture` on `image` when it can hold one; a plain image has nothing to change.
inline void show_picture(engine::Image& image, const std::string& picture) {
    if (auto* p = dynamic_cast<PictureImage*>(&image)) p->sprite = picture;
}

/// The picture `image` shows; empty for a plain image.
inline std::string picture_of(const engine::Image& image) {
    auto* p = dynamic_cast<const PictureImage*>(&image);
    return p ? p->sprite : std::string();
}

}  // namespace busline
