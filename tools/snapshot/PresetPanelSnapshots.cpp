#include "Snapshot.h"

namespace orvani::snapshot
{
void presetPanel(Context&) {}
} // namespace orvani::snapshot
