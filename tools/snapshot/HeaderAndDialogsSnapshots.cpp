#include "Snapshot.h"

namespace orvani::snapshot
{
void headerAndDialogs(Context&) {}
} // namespace orvani::snapshot
