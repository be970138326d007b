// Angles are kept in degrees; sines and cosines take radians.
#pragma once

#include "sim/sine.h"

constexpr float degreesToRadians = 0.01745329f;

// In double and rounded once: the float a correctly rounded sinf would give,
// bar a rare tie.
inline float sinDegrees(float degrees) { return static_cast<float>(sineOf(degrees * degreesToRadians)); }
inline float cosDegrees(float degrees) { return static_cast<float>(cosineOf(degrees * degreesToRadians)); }
