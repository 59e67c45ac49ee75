// A source of one line, built with one layer's include setup by the layer
// checks: it includes the header KANAROLL_PROBE_HEADER names.
#include KANAROLL_PROBE_HEADER
