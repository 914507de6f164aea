#include "dozerur/dozerur.h"
