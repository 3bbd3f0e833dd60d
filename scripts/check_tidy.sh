#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy (bug-prone constructs, needless copies); fails on any
# finding. A whole run takes half an hour of processor time, so the test command checks a subset:
#
#   scripts/check_tidy.sh            the files changed against the merge base with origin/main
#                                    (committed or not; a changed header through one file that
#                                    includes it), and a fixed sample: the fuzz targets and the
#                                    12 files that between them include the most headers of the
#                                    tree (TIDY_SAMPLE=N takes N; 0 takes as many as it takes
#                                    to include every header, about 60)
#   scripts/check_tidy.sh --all      every file: src, tests, bench, tools and fuzz
#   scripts/check_tidy.sh FILE...    these files (a header through one file that includes it)
#
# Needs the release tree built (build/release: its compile database and the compiler's header
# dependencies). The fuzz targets are read through build/fuzz's compile database, configured
# here when it is missing. TIDY_BASE=<commit> compares against another commit; TIDY_JOBS sets
# the parallel jobs (default: the processors); TIDY=clang-tidy-NN picks the binary.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${TIDY_JOBS:-$(nproc)}
tidy=${TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
if [ -z "$tidy" ]; then
    echo "check_tidy: clang-tidy is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
if [ ! -f build/release/compile_commands.json ] || [ ! -f build/release/.ninja_deps ]; then
    echo "check_tidy: build the release tree first (cmake --preset release && cmake --build --preset release)" >&2
    exit 1
fi
if [ ! -f build/fuzz/compile_commands.json ]; then
    cmake --preset fuzz >/dev/null
fi

mode=changed
if [ "${1:-}" = "--all" ]; then
    mode=all
    shift
elif [ $# -gt 0 ]; then
    mode=files
fi

changed=()
if [ "$mode" = changed ]; then
    base=${TIDY_BASE:-}
    if [ -z "$base" ] && git rev-parse -q --verify origin/main >/dev/null; then
        base=$(git merge-base HEAD origin/main)
    fi
    if [ -n "$base" ]; then
        mapfile -t changed < <({
            git diff --name-only --diff-filter=d "$base"
            git ls-files --others --exclude-standard
        } | grep -E '\.(cpp|h)$' | sort -u)
    fi
fi

# Which file is checked with which compile database, one "DATABASE FILE" a line.
selection=$(python3 - "$mode" "$root" "${changed[@]}" "$@" <<'EOF'
import json, os, subprocess, sys

mode, root, names = sys.argv[1], sys.argv[2], sys.argv[3:]
dirs = ("src", "tests", "bench", "tools", "fuzz")


def database(build):
    units = {}
    for entry in json.load(open(os.path.join(root, build, "compile_commands.json"))):
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(path, root)
        if rel.split(os.sep)[0] in dirs and (build == "build/release" or rel.startswith("fuzz/")):
            units[rel] = entry
    return units


release, fuzz = database("build/release"), database("build/fuzz")

# The headers of the tree each release unit includes, from the compiler's dependency files.
objects = {}
for rel, entry in release.items():
    out = entry.get("output") or entry["command"].split(" -o ")[1].split()[0]
    objects[os.path.normpath(os.path.join(entry["directory"], out))] = rel
deps = subprocess.run(["ninja", "-C", "build/release", "-t", "deps"], cwd=root, check=True,
                      capture_output=True, text=True).stdout
headers, unit = {}, None
for line in deps.splitlines():
    if line and not line.startswith(" "):
        unit = objects.get(os.path.normpath(os.path.join(root, "build/release", line.split(":")[0])))
        if unit:
            headers[unit] = set()
    elif unit and line.strip():
        rel = os.path.relpath(os.path.normpath(os.path.join(root, "build/release", line.strip())), root)
        if rel.split(os.sep)[0] in dirs and rel.endswith(".h"):
            headers[unit].add(rel)


def unit_for_header(header):
    users = sorted(u for u, hs in headers.items() if header in hs)
    stem = os.path.splitext(header)[0] + ".cpp"
    return stem if stem in users else (users[0] if users else None)


chosen = set()
if mode == "all":
    chosen = set(release) | set(fuzz)
else:
    for name in names:
        rel = os.path.relpath(os.path.abspath(name), root)
        if rel in release or rel in fuzz:
            chosen.add(rel)
        elif rel.endswith(".h") and unit_for_header(rel):
            chosen.add(unit_for_header(rel))
        elif rel.startswith("fuzz/") and rel.endswith(".h"):
            chosen |= set(fuzz)  # the fuzz targets are not built here: no dependencies to read
        elif mode == "files":
            sys.exit(f"check_tidy: {name} is not built in build/release or build/fuzz")
    if mode == "changed":
        # The sample: again and again the unit that includes most of the headers not yet seen,
        # TIDY_SAMPLE units in all (0: until every header is seen), and the fuzz targets.
        limit, taken = int(os.environ.get("TIDY_SAMPLE", "12")), 0
        left = set().union(*headers.values())
        while left and (limit == 0 or taken < limit):
            best = max(sorted(headers), key=lambda u: len(headers[u] & left))
            chosen.add(best)
            left -= headers[best]
            taken += 1
        chosen |= set(fuzz)
for rel in sorted(chosen):
    print(("build/fuzz" if rel in fuzz and rel not in release else "build/release") + " " + rel)
EOF
)

count=$(printf '%s\n' "$selection" | grep -c . || true)
echo "check_tidy: $count files ($mode), $jobs jobs"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "$selection" | grep . |
    xargs -r -P "$jobs" -L 1 sh -c '"$0" -p "$1" --quiet --warnings-as-errors="*" "$2" 2>/dev/null' "$tidy" \
        >"$log" || status=1
if [ $status -ne 0 ]; then
    grep -E "(warning|error):" "$log" | sort -u
    echo "check_tidy: findings above (fix them, or see docs/static-checks.md for a deliberate case)" >&2
    exit 1
fi
echo "check_tidy: clean"
