// Forced into every SDL backend source of the recording build: the backend's
// answers that a recording keeps are reached under other names, and the
// recording layer (recording_platform.cpp) takes the platform names.
#pragma once

#define platformGetMessage sdlGetMessage
#define platformMilliseconds sdlMilliseconds
#define platformGetCursorPos sdlGetCursorPos
#define platformCreateWindow sdlCreateWindow
#define platformUpdateWindow sdlUpdateWindow
