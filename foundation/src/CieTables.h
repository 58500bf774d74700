// The CIE 1931 2-degree colour-matching functions (CieTables.cpp); declared in the public header.
#pragma once

#include "foundation/CieColorMatching.h"
