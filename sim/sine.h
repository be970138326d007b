// The simulation's sine and cosine, made of IEEE additions, multiplications
// and divisions only, so that every build of SKAVO computes the same bits
// from the same input. The C libraries' own differ in the last bit now and
// then (glibc and MinGW's do), and one such bit is enough for a recording
// made on one system to part from its replay on another. Every build
// compiles them unfused (tools/exact_arithmetic.cmake): a multiply-add, on a
// processor that has one, would round once where the source rounds twice.
#pragma once

double sineOf(double radians);
double cosineOf(double radians);
