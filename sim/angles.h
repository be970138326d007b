// Angles are kept in degrees; sines and cosines take radians.
#pragma once

#include <cmath>

constexpr float degreesToRadians = 0.01745329f;

inline float sinDegrees(float degrees) { return std::sin(degrees * degreesToRadians); }
inline float cosDegrees(float degrees) { return std::cos(degrees * degreesToRadians); }
