// GoogleTest and GoogleMock, precompiled once with the standard library and the toolkit's headers for all test
// programs (cmake/VeltraTargets.cmake).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
