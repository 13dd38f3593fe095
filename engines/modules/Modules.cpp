// Every module is instantiated here over the sample type the product uses, so the library
// compiles each template once with the project's warnings.

#include "modules/DeathFlangeModule.h"
#include "modules/LimiterModule.h"

template class DeathFlangeModule<float>;
template class LimiterModule<float>;
