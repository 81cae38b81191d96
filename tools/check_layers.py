#!/usr/bin/env python3
"""Checks every #include of the tree against the layer map of docs/ARCHITECTURE.md.

An include must name a file from the source root in quotes ("netlib/core/wire_format.h"), may go
only to the including file's own folder or to one the map allows it, and may reach a detail/
header only from the folder that owns it (or from tests/). Prints file:line for every offence
and exits with 1; exits with 0 and one summary line when the tree keeps to the map.

    tools/check_layers.py [SOURCE_ROOT]
"""
import os
import re
import subprocess
import sys

MAP_FILE = 'docs/ARCHITECTURE.md'
SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp', '.inl', '.rc', '.rc.in')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
KINDS = ('portable', 'win32', 'any')
# The system's and the platform's Windows headers, which a portable folder may not include.
WINDOWS_HEADERS = {
    'windows.h', 'winsock.h', 'winsock2.h', 'ws2tcpip.h', 'mswsock.h', 'mmsystem.h', 'commctrl.h',
    'commdlg.h', 'shellapi.h', 'shlobj.h', 'shlwapi.h', 'richedit.h', 'richole.h', 'iphlpapi.h',
    'rpc.h', 'objbase.h', 'ole2.h', 'oleidl.h', 'olectl.h', 'mshtml.h', 'mshtmhst.h', 'exdisp.h',
    'exdispid.h', 'wininet.h', 'windowsx.h', 'winuser.h', 'wingdi.h', 'winbase.h', 'tchar.h',
    'process.h', 'direct.h', 'io.h', 'imm.h', 'urlmon.h', 'wincrypt.h', 'winreg.h',
}
CONDITIONAL = re.compile(r'^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)')
WIN32_TEST = re.compile(r'^(?:defined\s*\(?\s*)?_WIN32\b')


def read_map(root):
    """The fenced ```layers block: 'folder kind: allowed...' lines, '#' comments. Returns
    {folder: (kind, [allowed...])}."""
    path = os.path.join(root, MAP_FILE)
    with open(path, encoding='utf-8') as f:
        text = f.read()
    block = re.search(r'^```layers\n(.*?)^```', text, re.M | re.S)
    if not block:
        sys.exit(f'{MAP_FILE}: no ```layers block')
    allowed = {}
    for n, line in enumerate(block.group(1).splitlines(), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        head, sep, uses = line.partition(':')
        words = head.split()
        if not sep or len(words) != 2 or words[1] not in KINDS:
            sys.exit(f'{MAP_FILE}: layers line {n}: "folder {"|".join(KINDS)}: allowed..." expected')
        allowed[words[0]] = (words[1], uses.split())
    return allowed


def source_files(root):
    try:
        out = subprocess.run(['git', '-C', root, 'ls-files', '-co', '--exclude-standard'],
                             capture_output=True, text=True, check=True).stdout
        files = out.split()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for base, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
            files += [os.path.relpath(os.path.join(base, n), root) for n in names]
    return sorted(f for f in files if f.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(root, f)))


def folder_of(path, keys):
    """The map folder a file belongs to: the longest key that holds it ('tests/*' makes every
    sub-folder of tests/ a folder of its own), or None."""
    best = None
    parts = path.split('/')
    for key in keys:
        kparts = key.split('/')
        if len(kparts) >= len(parts):
            continue
        if kparts[-1] == '*':
            if parts[:len(kparts) - 1] != kparts[:-1]:
                continue
            name = '/'.join(parts[:len(kparts)])
        elif parts[:len(kparts)] == kparts:
            name = key
        else:
            continue
        if best is None or len(name) > len(best[0]):
            best = (name, key)
    return best


def may_include(uses, target, target_folder):
    """Whether an entry of the folder's line admits the target: '*', the target's folder, the
    file itself, or 'x/*' for any folder under x/."""
    for use in uses:
        if use == '*' or use == target or use == target_folder:
            return True
        if use.endswith('/*') and target_folder and target_folder.startswith(use[:-1]):
            return True
    return False


def tests_library(path, library):
    """Whether the file is a test of the library: its folder under tests/ mirrors the library's
    folder or one that holds it (tests/netlib/ tests netlib/core/, tests/netlib/proxy/ tests
    netlib/proxy/)."""
    if not path.startswith('tests/'):
        return False
    folder = os.path.dirname(path)[len('tests/'):]
    return library == folder or library.startswith(folder + '/') or folder.startswith(library + '/')


def win32_branches(lines):
    """For each line, whether it sits in a branch that only a Windows build compiles
    (#ifdef _WIN32, #if defined(_WIN32), or the #else of #ifndef _WIN32)."""
    stack = []  # per open conditional: (its branch is Windows-only, its #else would be)
    result = []
    for line in lines:
        m = CONDITIONAL.match(line)
        if m:
            word, rest = m.groups()
            rest = rest.strip()
            negated = rest.startswith('!')
            names_win32 = bool(WIN32_TEST.match(rest.lstrip('!').strip()))
            if word == 'ifdef' or (word == 'if' and not negated):
                stack.append((names_win32, False))
            elif word == 'ifndef' or word == 'if':
                stack.append((False, names_win32))
            elif word == 'elif' and stack:
                stack[-1] = (False, False)
            elif word == 'else' and stack:
                stack[-1] = (stack[-1][1], False)
            elif word == 'endif' and stack:
                stack.pop()
        result.append(any(branch for branch, _ in stack))
    return result


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    allowed = read_map(root)
    files = source_files(root)
    errors = []
    includes = 0
    for path in files:
        owner = folder_of(path, allowed)
        if owner is None:
            errors.append(f'{path}:1: the folder is not on the layer map of {MAP_FILE}')
            continue
        folder, key = owner
        kind, uses = allowed[key]
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            lines = f.read().splitlines()
        windows_only = win32_branches(lines)
        for n, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, target = m.groups()
            where = f'{path}:{n}: {line.strip()}'
            exists = os.path.isfile(os.path.join(root, target))
            if quote == '<':
                if exists:
                    errors.append(f'{where}\n    a file of the tree is included in angle brackets: use quotes')
                elif (kind == 'portable' and not windows_only[n - 1]
                      and (target.lower() in WINDOWS_HEADERS or target.lower().startswith('afx'))):
                    errors.append(f'{where}\n    {folder} is portable: a Windows header only under '
                                  f'#if defined(_WIN32), or in a win32 folder')
                continue
            includes += 1
            if not exists:
                errors.append(f'{where}\n    names no file from the source root (write the folder: "netlib/core/x.h")')
                continue
            target_owner = folder_of(target, allowed)
            target_folder = target_owner[0] if target_owner else None
            target_kind = allowed[target_owner[1]][0] if target_owner else None
            if kind == 'portable' and target_kind == 'win32' and not windows_only[n - 1]:
                errors.append(f'{where}\n    {folder} is portable and may not include from the win32 '
                              f'folder {target_folder}')
                continue
            if target_folder != folder and not may_include(uses, target, target_folder):
                errors.append(f'{where}\n    {folder} may not include from {target_folder} '
                              f'(allowed: {" ".join(uses) or "nothing"}; see {MAP_FILE})')
                continue
            if '/detail/' in target:
                library = target.split('/detail/', 1)[0]
                if not path.startswith(library + '/') and not tests_library(path, library):
                    errors.append(f'{where}\n    {target} is internal to {library} '
                                  f'(only its own files and its tests include it)')
    for e in errors:
        print(e)
    if errors:
        print(f'check_layers: {len(errors)} include(s) break the layer map of {MAP_FILE}')
        return 1
    print(f'check_layers: {includes} includes in {len(files)} files keep to the layer map')
    return 0


if __name__ == '__main__':
    sys.exit(main())
