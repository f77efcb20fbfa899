// The simulated Java part; see the headers beside this file.
