// Every module is instantiated here over the sample type the product uses, so the library
// compiles each template once with the project's warnings.

#include "modules/LimiterModule.h"

template class LimiterModule<float>;
