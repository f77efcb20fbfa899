// The test harness; see Harness.h.
