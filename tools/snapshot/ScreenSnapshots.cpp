#include "Snapshot.h"

namespace orvani::snapshot
{
void screen(Context&) {}
} // namespace orvani::snapshot
