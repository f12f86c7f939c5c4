#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The same commit gives the same package: two clones in different folders, each built with
the release preset and packaged with cpack a minute apart, the second under umask 077,
without SOURCE_DATE_EPOCH set, give .debs that are the same byte for byte. On a difference it says which member of the
archive, which file in it and which field (mode, owner, time, size, contents) differ.

    deb_reproducible_test.py SOURCE_DIR"""
import hashlib
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import time


def build(source, clone, umask):
    old = os.umask(umask)
    try:
        subprocess.run(["git", "clone", "-q", source, clone], check=True)
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        for args in (["cmake", "--preset", "release"], ["cmake", "--build", "--preset", "release"],
                     ["cpack", "-G", "DEB", "--config", "build/release/CPackConfig.cmake", "-B",
                      "package"]):
            subprocess.run(args, cwd=clone, env=env, check=True, stdout=subprocess.DEVNULL)
    finally:
        os.umask(old)
    out = os.path.join(clone, "package")
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    with open(os.path.join(out, debs[0]), "rb") as f:
        return f.read()


def ar_members(data):
    """The members of an ar archive: name -> (header fields, contents)."""
    assert data.startswith(b"!<arch>\n")
    at, members = 8, {}
    while at < len(data):
        header = data[at:at + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        members[name] = ({"time": header[16:28].strip(), "owner": header[28:40].strip(),
                          "mode": header[40:48].strip()}, data[at + 60:at + 60 + size])
        at += 60 + size + (size & 1)
    return members


def tar_entries(data):
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        return {m.name: ({"mode": oct(m.mode), "owner": (m.uid, m.gid, m.uname, m.gname),
                          "time": m.mtime, "size": m.size},
                         hashlib.sha256(tar.extractfile(m).read()).hexdigest() if m.isfile() else "")
                for m in tar.getmembers()}


def differences(a, b):
    found = []
    ma, mb = ar_members(a), ar_members(b)
    if list(ma) != list(mb):
        return [f"archive members {list(ma)} against {list(mb)}"]
    for name in ma:
        (ha, ca), (hb, cb) = ma[name], mb[name]
        found += [f"{name}: {k} {ha[k]!r} against {hb[k]!r}" for k in ha if ha[k] != hb[k]]
        if ca == cb:
            continue
        if ".tar" not in name:
            found.append(f"{name}: contents")
            continue
        ta, tb = tar_entries(ca), tar_entries(cb)
        for entry in sorted(set(ta) | set(tb)):
            if entry not in ta or entry not in tb:
                found.append(f"{name}: {entry} in only one")
                continue
            (fa, da), (fb, db) = ta[entry], tb[entry]
            found += [f"{name}: {entry}: {k} {fa[k]!r} against {fb[k]!r}" for k in fa if fa[k] != fb[k]]
            if da != db:
                found.append(f"{name}: {entry}: contents")
        if not found:
            found.append(f"{name}: the compressed bytes (the same entries)")
    return found


def main():
    source = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="morvel-repro-") as tmp:
        first = build(source, os.path.join(tmp, "a"), 0o022)
        time.sleep(60)  # a minute apart: a time of packaging or of checkout would show
        second = build(source, os.path.join(tmp, "elsewhere", "deeper", "b"), 0o077)
    if first != second:
        sys.exit("the two packages differ:\n" + "\n".join(differences(first, second)))
    print(f"the same package twice, {len(first)} bytes")


if __name__ == "__main__":
    main()
