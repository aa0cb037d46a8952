#pragma once

namespace vl::detail {

// In a leak-checked build, keeps the GL driver of the new context (Mesa's *_dri.so and what it links) mapped
// until the process ends. The driver keeps a few hundred bytes of its set-up in globals it never frees and
// is unloaded when the display closes, so the leak check at exit would find that memory unreferenced and
// report it under unnamed addresses, as if it were ours. Kept mapped, its globals still point at it and
// nothing is reported. Does nothing in other builds.
void KeepGlDriverLoadedForLeakReports();

}  // namespace vl::detail
