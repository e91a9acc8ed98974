"""Reads every cell of an .xlsx file with openpyxl in read-only mode, as the
workbook benchmark's reference, and prints the same line as bench_workbookio:
mode, processor seconds, wall seconds, cells, cells per processor second,
peak resident memory in MiB.
Usage: openpyxl_read.py FILE.xlsx"""
import resource
import sys
import time

import openpyxl

start = time.perf_counter()
cpu_start = time.process_time()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
cells = 0
checksum = 0
for sheet in book.worksheets:
    for row in sheet.iter_rows(values_only=True):
        for value in row:
            if value is not None:
                cells += 1
                checksum += 1 if isinstance(value, (int, float)) else len(value)
book.close()
seconds = time.perf_counter() - start
cpu = time.process_time() - cpu_start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
print(f"{'openpyxl':<12} {cpu:8.3f} s cpu {seconds:8.3f} s wall {cells:9d} cells "
      f"{cells / cpu:10.0f} cells/cpu-s {peak:8.1f} MiB peak")
