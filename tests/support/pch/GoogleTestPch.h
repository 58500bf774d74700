// GoogleTest and GoogleMock, precompiled with the standard library (and, for the window test programs, the
// toolkit's window modules) once for all test programs (cmake/VeltraPrecompiledHeaders.cmake).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
