#include "Snapshot.h"

namespace orvani::snapshot
{
void visualisers(Context&) {}
} // namespace orvani::snapshot
