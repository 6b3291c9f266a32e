#pragma once

namespace eng {

// The engine's state that lives as long as the process rather than a World: the content root
// and the templates and animator controllers read from it, the log (its lines, echo and
// sink), the data folder, the platform services and the decimal separator. This puts all of
// it back as a fresh process finds it, so a test never sees what an earlier one left.
// (Synthesised sound clips are kept: they are made from their name alone.)
void ResetProcessState();

}  // namespace eng
