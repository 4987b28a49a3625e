// The program's icon: a key cap above a game pad on a blue tile, drawn by code at every size it
// ships in, so there is no picture file to keep in step with it.
#pragma once

#include <array>

#include <QIcon>
#include <QImage>

namespace quenvar {

// The sizes the icon ships in, in pixels.
inline constexpr std::array<int, 5> kAppIconSizes = {32, 48, 64, 96, 128};

// The icon drawn at `size` x `size` pixels, 32-bit with alpha. Needs no application object.
QImage PaintAppIcon(int size);
// Every size of kAppIconSizes in one icon; needs a QGuiApplication.
QIcon AppIcon();

}  // namespace quenvar
