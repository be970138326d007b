// The kinds of step a flight recording holds, for the writer
// (recording_writer.cpp) and the readers in tools/ alike. Only constants.
#pragma once

#include <cstdint>

// startup: readings of start-up outside any message; create and update: the
// layer's own deliveries in start-up (the creation message, the first
// paint); message: a message the layer handed up.
enum class StepKind : uint8_t { startup, create, update, message };
