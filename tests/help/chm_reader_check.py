"""Opens the compiled password.chm in a reader independent of the compiler (Debian's python3-chm,
on chmlib) and checks what a user of the help gets: the table of contents and the index it names
in #SYSTEM, every index keyword leading to a topic and name inside the file, full-text search
finding topics by their words, and the pictures of the topics inside the file as real window
pictures.

Usage: /usr/bin/python3 tests/help/chm_reader_check.py path/to/password.chm
Exit status 0 when every check passes; each problem is printed on a line of its own.
"""
import importlib.machinery
import importlib.util
import pathlib
import posixpath
import struct
import sys
import urllib.parse

import chm.chm

ROOT = pathlib.Path(__file__).resolve().parents[2]

# (a word, a topic full-text search must find it in)
SEARCHES = [
    (b'KeePassXC', 'StoredPasswords/import-export.html'),
    (b'passphrase', 'Passwords/passphrases.html'),
    (b'corrupted', 'Messages/messages.html'),
    (b'Rijndael', 'Settings/settings.html'),
    (b'presets', 'Tray/tray-and-hot-key.html'),
]
SMALLEST_PICTURE = (400, 300)  # a picture of the main window is at least this large


def help_checker():
    """help/check-help as a module, for its reader of topics and sitemaps."""
    loader = importlib.machinery.SourceFileLoader('check_help', str(ROOT / 'help' / 'check-help'))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader('check_help', loader))
    loader.exec_module(module)
    return module


def retrieve(archive, path):
    found, entry = archive.ResolveObject(('/' + path).encode('cp1252'))
    if found != 0:
        return None
    size, data = archive.RetrieveObject(entry)
    return data if size else b''


def read_sitemap(checker, text):
    reader = checker.TopicReader()
    reader.feed(text.decode('cp1252'))
    reader.close()
    return reader


def png_size(data):
    if not data.startswith(b'\x89PNG\r\n\x1a\n') or data[12:16] != b'IHDR':
        return None
    return struct.unpack('>II', data[16:24])


def check(path):
    checker = help_checker()
    archive = chm.chm.CHMFile()
    if not archive.LoadCHM(str(path)):
        return [f'{path}: the reader cannot open it']
    problems = []
    if archive.index != b'/Index.hhk':
        problems.append(f'#SYSTEM names the index {archive.index!r}, not /Index.hhk')
    if archive.topics != b'/Table of Contents.hhc':
        problems.append(f'#SYSTEM names the contents {archive.topics!r}')
    if not archive.IsSearchable() or retrieve(archive, '$FIftiMain') is None:
        problems.append('the file has no full-text index ($FIftiMain)')

    topics = {}

    def topic(name):
        if name not in topics:
            data = retrieve(archive, name)
            topics[name] = read_sitemap(checker, data) if data is not None else None
        return topics[name]

    index = archive.GetIndex()
    keywords = read_sitemap(checker, index).keywords if index else []
    if not keywords:
        problems.append('the index holds no keyword')
    for keyword, local in keywords:
        parts = urllib.parse.urlsplit(local)
        name = posixpath.normpath(urllib.parse.unquote(parts.path))
        found = topic(name)
        if found is None:
            problems.append(f'index keyword {keyword!r}: {name} is not in the file')
        elif parts.fragment and parts.fragment not in found.names:
            problems.append(f'index keyword {keyword!r}: {name} has no name {parts.fragment!r}')

    contents = read_sitemap(checker, archive.GetTopicsTree())
    pictures = 0
    for target in contents.targets:
        found = topic(target)
        if found is None:
            problems.append(f'contents: {target} is not in the file')
            continue
        for source in found.images:
            picture = checker.local_target(target, source)
            size = png_size(retrieve(archive, picture) or b'')
            pictures += 1
            if size is None:
                problems.append(f'{target}: picture {picture} is not a PNG in the file')
            elif size[0] < SMALLEST_PICTURE[0] or size[1] < SMALLEST_PICTURE[1]:
                problems.append(f'{target}: picture {picture} is only {size[0]} x {size[1]}')
    if not pictures:
        problems.append('no topic shows a picture')

    if not archive.IsSearchable():
        return problems
    for word, expected in SEARCHES:
        found, results = archive.Search(word)
        if not found or expected.encode() not in results.values():
            problems.append(f'search for {word.decode()!r} does not find {expected}: {sorted(results.values())}')
    found, results = archive.Search(b'zyzzyva')
    if found or results:
        problems.append(f'search for a word no topic has finds {results}')
    return problems


def main(argv):
    problems = check(pathlib.Path(argv[1]))
    for problem in problems:
        print(f'chm_reader_check: {problem}', file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
