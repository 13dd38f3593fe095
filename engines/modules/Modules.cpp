// Every module is instantiated here over the sample type the product uses, so the library
// compiles each template once with the project's warnings.

#include "modules/CanyonModule.h"
#include "modules/DeathFlangeModule.h"
#include "modules/LimiterModule.h"
#include "modules/NTModule.h"
#include "modules/ShifterModule.h"
#include "modules/SingularityModule.h"

template class NTModule<float>;
template class SingularityModule<float>;
template class DeathFlangeModule<float>;
template class CanyonModule<float>;
template class ShifterModule<float>;
template class LimiterModule<float>;
