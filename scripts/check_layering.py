#!/usr/bin/env python3
"""Checks the direction of every #include under src/.

The layers and what each builds on are the redline_layer(...) lines of src/CMakeLists.txt; the
backends and the one module each may use are its `target_link_libraries(<module> PRIVATE ...)`
lines, or for the window's backends the `redline_window_backends(<module> ...)` lines. A file may include its own folder and the layers below it (what its layer names, and
what those name in turn); the layer "platform" stands for every platform module. Only the module
that links a backend may include that backend's headers.

    scripts/check_layering.py [ROOT]     (default: the repository this script is in)

Prints one line per offending include and exits 1 if there is any.
"""
import re
import sys
from pathlib import Path

# The headers of each backend, by the CMake name it is linked as.
BACKEND_HEADERS = {
    "SDL2::SDL2": re.compile(r"^(SDL[^/]*\.h|SDL2/.*)$"),
    "PkgConfig::EPOXY": re.compile(r"^(epoxy/.*|GL/.*)$"),
    "PkgConfig::STB": re.compile(r"^stb[_/].*$"),
    "SQLite::SQLite3": re.compile(r"^sqlite3(ext)?\.h$"),
    "${BULLET_LIBRARIES}": re.compile(
        r"^(bt[A-Z].*\.h|bullet/.*|BulletCollision/.*|BulletDynamics/.*|BulletSoftBody/.*|LinearMath/.*)$"
    ),
}

LAYER_LINE = re.compile(r"^\s*redline_layer\(\s*([^\s)]+)((?:\s+[^\s)]+)*)\s*\)")
PRIVATE_LINE = re.compile(
    r"^\s*(?:target_link_libraries\(\s*redline_(\S+)\s+PRIVATE|redline_window_backends\(\s*(\S+))\s+([^)]*)\)"
)
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_layers(cmake_file):
    layers, backends = {}, {}
    for line in cmake_file.read_text().splitlines():
        if m := LAYER_LINE.match(line):
            layers[m.group(1)] = m.group(2).split()
        elif m := PRIVATE_LINE.match(line):
            module = m.group(1) or m.group(2)
            for lib in m.group(3).split():
                if lib in BACKEND_HEADERS:
                    backends.setdefault(lib, set()).add(module)
    return layers, backends


def layer_of(path, layers):
    """The layer folder a src-relative path belongs to (the longest folder that holds it)."""
    best = None
    for folder in layers:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def below(layer, layers):
    """Every layer `layer` may include, itself among them."""
    seen, todo = set(), [layer]
    while todo:
        current = todo.pop()
        if current in seen:
            continue
        seen.add(current)
        for dep in layers.get(current, []):
            if dep == "platform":
                todo.extend(f for f in layers if f.startswith("platform/"))
            else:
                todo.append(dep)
    return seen


def check(root):
    src = root / "src"
    layers, backends = read_layers(src / "CMakeLists.txt")
    if not layers:
        return [f"{src / 'CMakeLists.txt'}: no redline_layer(...) lines"]
    problems = []
    for dep in {d for deps in layers.values() for d in deps}:
        if dep != "platform" and dep not in layers:
            problems.append(f"src/CMakeLists.txt: layer '{dep}' is used but never declared")
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".hpp", ".cpp", ".cc", ".inl"):
            continue
        rel = file.relative_to(src).as_posix()
        own = layer_of(rel, layers)
        if own is None:
            problems.append(f"src/{rel}: its folder is not a layer in src/CMakeLists.txt")
            continue
        allowed = below(own, layers)
        module = own.replace("/", "_")
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE_LINE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            where = f"src/{rel}:{number}"
            if kind == '"':
                target = layer_of(header, layers)
                if target is None:
                    problems.append(f"{where}: \"{header}\" is not under a layer folder")
                elif target not in allowed:
                    problems.append(f"{where}: {own} may not include {target} (\"{header}\")")
                continue
            for lib, pattern in BACKEND_HEADERS.items():
                if pattern.match(header) and module not in backends.get(lib, set()):
                    users = ", ".join(sorted(m.replace("_", "/", 1) for m in backends.get(lib, ()))) or "none"
                    problems.append(f"{where}: <{header}> belongs to {users}, not {own}")
    return problems


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} include(s) against the layer order")
        return 1
    print("layering: every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
