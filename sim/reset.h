// Everything in sim/ back to where start-up leaves it, for the tests, the
// benchmark and replays that run several flights in one process.
#pragma once

// Resets all of sim/: the records take their initialisers again, the generator included (the
// program itself never reseeds it), and the three pools are released and
// allocated afresh in start-up order. The app's input flags and the camera
// are not sim's and are left alone.
void resetSimulation();
