#include "Snapshot.h"

namespace orvani::snapshot
{
void editor(Context&) {}
} // namespace orvani::snapshot
