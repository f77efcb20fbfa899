// The simulator's settings file (hosts, app id, store host, support address); filled in with the simulator.
