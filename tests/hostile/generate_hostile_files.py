#!/usr/bin/python3
"""Writes the hostile files of the CI sweep into a folder:

    generate_hostile_files.py TEST_FILES OUTPUT [--only REGEX]

TEST_FILES is pydicom's test_files folder. OUTPUT gets valid_ct.dcm (a valid CT that the
sweep loads in the same request as each hostile file), the hostile files in files/, and
cases.tsv: one line per hostile file, its path relative to OUTPUT and what it is.

The files are the known kinds (hostile_kinds.py), a fixed set of blind mutations, and
every case that the longer campaign ever found (found_cases.txt)."""

import argparse
import os
import re
import sys
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import blind  # noqa: E402
from hostile_kinds import Sources, known_kinds, semantic_random, valid_ct  # noqa: E402

BLIND_SOURCES = ["CT_small.dcm", "MR_small.dcm", "MR_small_RLE.dcm", "MR_small_jpeg_ls_lossless.dcm",
                 "MR_small_jp2klossless.dcm", "JPGExtended.dcm", "SC_rgb_rle_2frame.dcm", "rtdose.dcm",
                 "test-SR.dcm", "image_dfl.dcm"]
BLIND_PER_SOURCE = 3
FOUND_CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "found_cases.txt")


def recipe_kind(sources, recipe):
    """A campaign recipe, "blind SOURCE SEED" or "semantic SOURCE SEED", as a kind."""
    method, source, seed = recipe.split()
    if method == "blind":
        return lambda: blind.mutate(sources.raw(source), int(seed))[0]
    if method == "semantic":
        return lambda: semantic_random(sources, source, int(seed))[0]
    raise ValueError(f"unknown recipe {recipe!r}")


def found_cases():
    if not os.path.exists(FOUND_CASES):
        return []
    with open(FOUND_CASES) as f:
        lines = [line.split("#", 1)[0].strip() for line in f]
    return [line for line in lines if line]


def all_kinds(sources):
    kinds = known_kinds(sources)
    for source in BLIND_SOURCES:
        for seed in range(1, BLIND_PER_SOURCE + 1):
            kinds.append((f"blind {source} {seed}", recipe_kind(sources, f"blind {source} {seed}")))
    for recipe in found_cases():
        kinds.append((f"found {recipe}", recipe_kind(sources, recipe)))
    return kinds


def slug(text):
    return re.sub(r"[^A-Za-z0-9.]+", "-", text).strip("-")[:70]


def main():
    warnings.simplefilter("ignore")  # pydicom's warnings about the values made hostile on purpose
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("test_files")
    parser.add_argument("output")
    parser.add_argument("--only", help="only the kinds whose name matches this regular expression")
    arguments = parser.parse_args()

    sources = Sources(arguments.test_files)
    files = os.path.join(arguments.output, "files")
    os.makedirs(files, exist_ok=True)
    for old in os.listdir(files):
        os.remove(os.path.join(files, old))
    with open(os.path.join(arguments.output, "valid_ct.dcm"), "wb") as f:
        f.write(valid_ct(sources))
    lines = []
    for number, (name, make) in enumerate(all_kinds(sources)):
        if arguments.only and not re.search(arguments.only, name):
            continue
        path = f"files/{number:04d}-{slug(name)}.dcm"
        with open(os.path.join(arguments.output, path), "wb") as f:
            f.write(make())
        lines.append(f"{path}\t{name}\n")
    with open(os.path.join(arguments.output, "cases.tsv"), "w") as f:
        f.writelines(lines)
    print(f"{len(lines)} hostile files in {arguments.output}")


if __name__ == "__main__":
    main()
