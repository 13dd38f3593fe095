#include "Snapshot.h"

namespace orvani::snapshot
{
void chooser(Context&) {}
} // namespace orvani::snapshot
