#pragma once
// The board is drawn in "Arial Narrow". Linux desktops map that name to its
// metric twin, Liberation Sans Narrow, through fontconfig; a Windows without
// the face (Wine has none) gets the twin from the fonts\ folder beside the
// program, shipped with it.

namespace zova {

// Call once the application object exists. Does nothing where the face is
// there or nothing is shipped.
void ProvideNarrowFace();

} // namespace zova
