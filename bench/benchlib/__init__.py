"""Measurement helpers of bench/run, one file per kind of run."""
