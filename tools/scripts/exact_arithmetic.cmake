# How every build of SKAVO compiles its arithmetic, included by each project
# that compiles its sources (CMakeLists.txt, tools/dev/fuzz), whatever the
# toolchain: a recording made by one build replays bit for bit in any other
# only if all of them round the same operations the same way.
#
# Fusing a multiplication and an addition into one multiply-add rounds once
# instead of twice. GCC fuses wherever the target has the instruction
# (x86-64-v3, -march=native, aarch64), clang within an expression; with
# contraction off, every build does the rounding the source says. Options
# added here follow CMAKE_CXX_FLAGS on the command line, so CXXFLAGS cannot
# turn it back on.
add_compile_options(-ffp-contract=off)
