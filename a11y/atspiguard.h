// Keeps calls that Qt's AT-SPI adaptor cannot take from reaching it.
#pragma once

namespace a11y {

// Puts a filter in front of the accessible objects on the accessibility bus,
// now if they are registered already, else as soon as Qt registers them.
void installAtSpiGuard();

} // namespace a11y
