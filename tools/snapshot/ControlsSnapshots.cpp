#include "Snapshot.h"

namespace orvani::snapshot
{
void controls(Context&) {}
} // namespace orvani::snapshot
