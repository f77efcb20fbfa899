// The local HTTP peers; see the headers beside this file.
