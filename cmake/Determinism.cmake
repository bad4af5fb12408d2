# Determinism is a property of the build: a seed fights the same battle under every compiler and
# processor the game ships on (tests/game's determinism_tests hold its fixed hashes).

# No multiply and add may be fused into one rounding. Phone processors have the instruction, and a
# fused `hp - factor * damage` strikes differently; GCC fuses across statements by default, clang
# within an expression.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffp-contract=off)
endif()

# The determinism preset makes the fused instruction available everywhere, as on a phone, so that
# only the flag above keeps it out. On x86 it is an extension (Haswell and later): used only where
# this machine can run it, since the tests run here.
if(SECT_DETERMINISM_TESTS AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  include(CheckCXXSourceRuns)
  set(CMAKE_REQUIRED_FLAGS -mfma)
  check_cxx_source_runs([[
    #include <immintrin.h>
    int main() {
        volatile float a = 3.f;
        const __m128 v = _mm_set_ss(a);
        return _mm_cvtss_f32(_mm_fmadd_ss(v, v, v)) == 12.f ? 0 : 1;
    }]] SECT_HOST_RUNS_FMA)
  unset(CMAKE_REQUIRED_FLAGS)
  if(SECT_HOST_RUNS_FMA)
    add_compile_options(-mfma)
  else()
    message(WARNING "This processor has no fused multiply-add: the determinism tests run without it")
  endif()
endif()
