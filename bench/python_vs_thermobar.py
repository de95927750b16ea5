"""tavrix.calculate against Thermobar's hornblende-plagioclase thermometer
on the same frame, in one process: time and peak memory of each.

    PYTHONPATH=build/dev/python/package:THERMOBAR/src:STUBS \
        /usr/bin/python3 bench/python_vs_thermobar.py [ROWS]

The frame is the Thermobar-format Catalina table repeated to ROWS rows
(default 200,000). Thermobar is optional: without it only tavrix runs.
"""

import resource
import sys
import time
import warnings
from pathlib import Path

import pandas as pd

import tavrix

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 200_000
source = Path(__file__).resolve().parent.parent / \
    "tests/data/tables/thermobar-amp-plag.csv"
one = pd.read_csv(source, float_precision="round_trip")
frame = pd.concat([one] * (rows // len(one) + 1), ignore_index=True)[:rows]
warnings.simplefilter("ignore")


def peak_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


print(f"{rows:,} rows; frame {frame.memory_usage(deep=True).sum() / 2**20:.0f} MB;"
      f" peak before {peak_mb():.0f} MB")
start = time.perf_counter()
ours = tavrix.calculate(frame, pressures=[2])
took = time.perf_counter() - start
print(f"tavrix.calculate: {took:.2f} s, result "
      f"{ours.memory_usage(deep=True).sum() / 2**20:.0f} MB, peak {peak_mb():.0f} MB")
try:
    import Thermobar as pt
except ImportError:
    sys.exit(0)
amp = frame[[c for c in frame.columns if c.endswith("_Amp")]]
plag = frame[[c for c in frame.columns if c.endswith("_Plag")]]
start = time.perf_counter()
pt.calculate_amp_plag_temp(amp_comps=amp, plag_comps=plag,
                           equationT="T_HB1994_B", P=2)
theirs = time.perf_counter() - start
print(f"Thermobar T_HB1994_B: {theirs:.2f} s, peak {peak_mb():.0f} MB; "
      f"tavrix {theirs / took:.1f} times faster")
