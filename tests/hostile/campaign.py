#!/usr/bin/python3
"""The longer hostile-file campaign, for use before a release:

    tests/hostile/campaign.py BUILD [--minutes 15] [--first-seed 100000] [--record]

BUILD is the Windows build tree (build/win). Round after round, it writes a batch of
blind mutations (of every pydicom test file) and semantic mutations (one or two hostile
values in an otherwise valid file), and runs the sweep (hostile_sweep) over the batch,
until the time is up. Every failing file is named by its recipe ("blind SOURCE SEED" or
"semantic SOURCE SEED"); with --record the recipes are added to found_cases.txt, which
makes them cases of the CI sweep. Prints the figures: files, time, failures by kind."""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import warnings
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import blind  # noqa: E402
from generate_hostile_files import FOUND_CASES, found_cases, slug  # noqa: E402
from hostile_kinds import ENCAPSULATED_SOURCES, NATIVE_SOURCES, Sources, semantic_random, valid_ct  # noqa: E402

BATCH = 250
SEMANTIC_SOURCES = NATIVE_SOURCES + ENCAPSULATED_SOURCES


def blind_sources(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".dcm"))


def write_batch(sources, folder, first_seed, blind_names):
    """BATCH files, alternately blind and semantic, seeds first_seed onwards."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "files"))
    with open(os.path.join(folder, "valid_ct.dcm"), "wb") as f:
        f.write(valid_ct(sources))
    lines = []
    for seed in range(first_seed, first_seed + BATCH):
        if seed % 2:
            source = blind_names[seed // 2 % len(blind_names)]
            recipe = f"blind {source} {seed}"
            data, _ = blind.mutate(sources.raw(source), seed)
        else:
            source = SEMANTIC_SOURCES[seed // 2 % len(SEMANTIC_SOURCES)]
            recipe = f"semantic {source} {seed}"
            try:
                data, _ = semantic_random(sources, source, seed)
            except Exception:  # a mutation that does not apply to this source
                continue
        path = f"files/{seed}-{slug(recipe)}.dcm"
        with open(os.path.join(folder, path), "wb") as f:
            f.write(data)
        lines.append(f"{path}\t{recipe}\n")
    with open(os.path.join(folder, "cases.tsv"), "w") as f:
        f.writelines(lines)
    return len(lines)


def describe(sources, recipe):
    """The mutations a recipe makes."""
    method, source, seed = recipe.split()
    if method == "blind":
        return blind.mutate(sources.raw(source), int(seed))[1]
    return semantic_random(sources, source, int(seed))[1]


def run_sweep(build, folder):
    """Runs the sweep over folder; gives [(kind, recipe)] of its failures."""
    command = [os.path.join(build, "wine-run.sh"), os.path.join(build, "bin", "hostile_sweep.exe"), folder]
    output = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace").stdout
    failures = []
    for match in re.finditer(r"^FAIL (.*): (.*?) \(.*\)$", output, re.M):
        kind = match.group(1).split(":")[0]
        failures.append((kind, match.group(2)))
    if not re.search(r"^\d+ files, \d+ failures", output, re.M):
        failures.append(("sweep did not finish", output[-2000:]))
    return failures


def main():
    warnings.simplefilter("ignore")  # pydicom's warnings about the values made hostile on purpose
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--minutes", type=float, default=15)
    parser.add_argument("--first-seed", type=int, default=100000)
    parser.add_argument("--record", action="store_true", help="add failing recipes to found_cases.txt")
    parser.add_argument("--test-files", default="/var/cache/orvaview-deps/pydicom-data/test_files")
    parser.add_argument("--work", default=None, help="batch folder (default: BUILD/hostile-campaign)")
    arguments = parser.parse_args()

    sources = Sources(arguments.test_files)
    blind_names = blind_sources(arguments.test_files)
    folder = arguments.work or os.path.join(arguments.build, "hostile-campaign")
    start = time.monotonic()
    seed, files = arguments.first_seed, 0
    failures = []
    while time.monotonic() - start < arguments.minutes * 60:
        files += write_batch(sources, folder, seed, blind_names)
        seed += BATCH
        failures += run_sweep(arguments.build, folder)
        print(f"{files} files, {len(failures)} failures, {time.monotonic() - start:.0f} s", flush=True)

    minutes = (time.monotonic() - start) / 60
    print(f"\n{files} files (seeds {arguments.first_seed} to {seed - 1}) in {minutes:.1f} min")
    for kind, count in collections.Counter(kind for kind, _ in failures).most_common():
        print(f"  {kind}: {count}")
    for kind, recipe in failures:
        print(f"  {kind}: {recipe}")
    if arguments.record:
        known = set(found_cases())
        new = [recipe for kind, recipe in failures if re.fullmatch(r"(blind|semantic) \S+ \d+", recipe)
               and recipe not in known]
        with open(FOUND_CASES, "a") as f:
            f.writelines(f"{recipe}  # {kind}: {describe(sources, recipe)}\n" for kind, recipe in failures
                         if recipe in new)
        print(f"{len(new)} recipes added to {FOUND_CASES}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
