"""help/check-help finds each kind of fault in a copy of the real help project and of the program
sources it is held to."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / 'help' / 'check-help'
TOPIC = 'Introduction/introduction.html'
STORED = 'help/StoredPasswords/stored-passwords.html'
INDEX = 'help/Index.hhk'


def edit(path, old, new):
    text = path.read_text(encoding='cp1252')
    assert old in text, f'{old!r} not in {path}'
    path.write_text(text.replace(old, new, 1), encoding='cp1252')


def drop_keywords_of(index, target):
    """Removes every index keyword that points at `target`."""
    lines = index.read_text(encoding='cp1252').split('\n')
    kept, at = [], 0
    while at < len(lines):
        if lines[at].strip().startswith('<LI>') and f'value="{target}"' in lines[at + 2]:
            at += 4
            continue
        kept.append(lines[at])
        at += 1
    assert len(kept) < len(lines), target
    index.write_text('\n'.join(kept), encoding='cp1252')


def edit_program_text(root, old, new):
    """Replaces a text wherever the program's sources hold it."""
    holders = [path for tree in ('app', 'core') for path in (root / tree).rglob('*.[ch]*')
               if old in path.read_text(encoding='utf-8', errors='replace')]
    assert holders, old
    for path in holders:
        path.write_text(path.read_text(encoding='utf-8').replace(old, new), encoding='utf-8')


# (what is done to the copy: a function of the copy's root, which holds help/, app/, core/ and
# scripts/; a text the report must contain)
CASES = [
    ('topic not listed', lambda r: (r / 'help/Extra').mkdir() or (r / 'help/Extra/new.html').write_text('<p>x</p>'),
     'Extra/new.html: not listed'),
    ('listed topic missing', lambda r: (r / 'help/Security/security.html').unlink(),
     'Security/security.html: listed in password.hhp but missing'),
    ('broken link between topics', lambda r: edit(r / 'help' / TOPIC, '../Numbers/generating-numbers.html', '../Numbers/numbers.html'),
     "link '../Numbers/numbers.html'"),
    ('broken style sheet', lambda r: edit(r / 'help' / TOPIC, '../style.css', 'style.css'),
     "resolves to 'Introduction/style.css'"),
    ('contents names a missing topic', lambda r: edit(r / 'help/Table of Contents.hhc', 'Settings/settings.html', 'Settings/options.html'),
     "Table of Contents.hhc: link 'Settings/options.html'"),
    ('default topic not listed', lambda r: edit(r / 'help/password.hhp', 'Default topic=Introduction/introduction.html', 'Default topic=index.html'),
     "default topic 'index.html'"),
    ('full-text search off', lambda r: edit(r / 'help/password.hhp', 'Full-text search=Yes', 'Full-text search=No'),
     'full-text search is off'),
    ('no index', lambda r: edit(r / 'help/password.hhp', 'Index file=Index.hhk\n', ''),
     "index file None is missing"),
    # The index
    ('keyword pointing at a missing name', lambda r: edit(r / INDEX, 'stored-passwords.html#IDC_RECORD_GO"', 'stored-passwords.html#IDC_RECORD_OPEN"'),
     "points at 'StoredPasswords/stored-passwords.html#IDC_RECORD_OPEN', no such name in the topic"),
    ('keyword pointing at a missing topic', lambda r: edit(r / INDEX, 'value="Settings/settings.html"', 'value="Settings/options.html"'),
     "points at 'Settings/options.html', no topic"),
    ('control without a keyword', lambda r: drop_keywords_of(r / INDEX, 'StoredPasswords/stored-passwords.html#IDC_RECORD_GO'),
     "no index keyword points at the row of 'IDC_RECORD_GO'"),
    ('message without a keyword', lambda r: drop_keywords_of(r / INDEX, 'Messages/messages.html#wrong-password'),
     "no index keyword points at 'wrong-password'"),
    # The tables of controls
    ('control without a row', lambda r: edit(r / STORED, '<a name="IDC_RECORD_GO"></a>', ''),
     "IDD_RECORD_EDITOR IDC_RECORD_GO: no row named 'IDC_RECORD_GO'"),
    ('row that does not name its control', lambda r: edit(r / STORED, '<b>Go</b></td>', '<b>Open</b></td>'),
     "the row of 'IDC_RECORD_GO' does not name it 'Go'"),
    ('control outside a table', lambda r: edit(r / STORED, '<a name="IDC_RECORD_GO"></a>', '') or
     edit(r / STORED, '<h2>The record editor</h2>', '<h2><a name="IDC_RECORD_GO"></a>The record editor</h2>'),
     "'IDC_RECORD_GO' (IDD_RECORD_EDITOR IDC_RECORD_GO) is not in a table row"),
    ('control added to a template', lambda r: edit(r / 'app/resources/dialogs/storage.rc', '    PUSHBUTTON      "&Export"',
                                                    '    PUSHBUTTON      "&Print", IDC_IMPEXP_PRINT, 16, 40, 80, 14\n    PUSHBUTTON      "&Export"'),
     "IDD_IMPORT_EXPORT IDC_IMPEXP_PRINT: no row named 'IDC_IMPEXP_PRINT'"),
    ('hidden control shown', lambda r: edit(r / 'app/resources/dialogs/shell.rc', 'ES_AUTOHSCROLL | HIDDEN | WS_DISABLED', 'ES_AUTOHSCROLL'),
     "IDD_ABOUT IDC_ABOUT_VERSION: no row named 'IDC_ABOUT_VERSION'"),
    ('template without a topic', lambda r: edit(r / 'app/resources/dialogs/shell.rc', '// Page 385',
                                                 'IDD_NEW DIALOGEX 0, 0, 10, 10\nSTYLE MODAL_STYLE\nBEGIN\nEND\n\n// Page 385'),
     'no help topic is given for IDD_NEW'),
    ('menu item added in code', lambda r: edit(r / 'app/generators/ResultView.cpp', '    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);',
                                                '    AppendMenuW(menu.get(), MF_STRING, kMenuSave, L"&Save");'),
     "menu item kMenuSave of app/generators/ResultView.cpp: no row named 'kMenuSave'"),
    ('toolbar button renamed', lambda r: edit(r / 'app/shell/MainToolbar.cpp', 'Tools\\0Help\\0Separator\\0Lock', 'Tools\\0Help\\0Separator\\0Close'),
     "the row of 'IDM_TOOLBAR_LOCK' does not name it 'Close'"),
    ('message the program no longer has', lambda r: edit_program_text(r, '"Wrong password."', '"Incorrect password."'),
     "'Wrong password.' is no text of the program"),
    # The pictures
    ('page topic without its picture', lambda r: edit(r / 'help/Settings/settings.html', '<img src="../Pictures/settings.png"', '<img src="../Pictures/about.png"'),
     'Settings/settings.html: shows no picture Pictures/settings.png of the page IDD_SETTINGS'),
    ('picture the build does not take', lambda r: edit(r / 'help/password.hhp', 'Pictures/about.png\n', 'Pictures/about.png\nPictures/help.png\n'),
     'Pictures/help.png: listed, but scripts/take-pictures takes no such picture'),
    ('page without a picture', lambda r: edit(r / 'app/resources/dialogs/shell.rc', '// Page 385',
                                               'IDD_NEW_PAGE DIALOGEX 0, 0, 10, 10\nSTYLE PAGE_STYLE\nBEGIN\nEND\n\n// Page 385'),
     'the page IDD_NEW_PAGE has no picture in the help'),
]


def copy_project(root):
    """help/ and the sources it is checked against, copied under `root`."""
    for tree in ('help', 'app', 'core'):
        shutil.copytree(ROOT / tree, root / tree)
    (root / 'scripts').mkdir()
    shutil.copy(ROOT / 'scripts/take-pictures', root / 'scripts')


class CheckHelpTest(unittest.TestCase):
    def run_check(self, root):
        return subprocess.run([sys.executable, str(SCRIPT), str(root / 'help'), '--sources', str(root)],
                              capture_output=True, text=True)

    def test_the_real_project_passes(self):
        result = self.run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_fault_is_reported(self):
        for name, damage, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as temp:
                root = pathlib.Path(temp)
                copy_project(root)
                self.assertEqual(self.run_check(root).returncode, 0, f'{name}: the copy passes before')
                damage(root)
                result = self.run_check(root)
                self.assertEqual(result.returncode, 1, name)
                self.assertIn(expected, result.stderr)

    def test_outside_addresses_and_anchors_are_not_files(self):
        with tempfile.TemporaryDirectory() as temp:
            root = pathlib.Path(temp)
            copy_project(root)
            edit(root / 'help' / TOPIC, '<h2>', '<a href="https://example.org/x">x</a> <a href="#top">top</a><h2>')
            self.assertEqual(self.run_check(root).returncode, 0)


if __name__ == '__main__':
    unittest.main()
