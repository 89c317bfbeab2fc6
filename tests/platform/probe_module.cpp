// A library for the dynamic-loading tests to load: one exported function with a known answer.

#if defined(_WIN32)
#define QUORVEL_PROBE_EXPORT __declspec(dllexport)
#else
#define QUORVEL_PROBE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" QUORVEL_PROBE_EXPORT int quorvelProbeAnswer() {
    return 42;
}
