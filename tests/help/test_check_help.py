"""help/check-help finds each kind of fault in a copy of the real help project."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / 'help' / 'check-help'
TOPIC = 'Introduction/introduction.html'


def edit(path, old, new):
    text = path.read_text(encoding='cp1252')
    assert old in text, f'{old!r} not in {path}'
    path.write_text(text.replace(old, new, 1), encoding='cp1252')


# (what is done to the copy, a text the report must contain)
CASES = [
    ('topic not listed', lambda f: (f / 'Extra').mkdir() or (f / 'Extra/new.html').write_text('<p>x</p>'),
     'Extra/new.html: not listed'),
    ('listed topic missing', lambda f: (f / 'Security/security.html').unlink(),
     'Security/security.html: listed in password.hhp but missing'),
    ('broken link between topics', lambda f: edit(f / TOPIC, '../Numbers/generating-numbers.html', '../Numbers/numbers.html'),
     "link '../Numbers/numbers.html'"),
    ('broken style sheet', lambda f: edit(f / TOPIC, '../style.css', 'style.css'),
     "resolves to 'Introduction/style.css'"),
    ('contents names a missing topic', lambda f: edit(f / 'Table of Contents.hhc', 'Settings/settings.html', 'Settings/options.html'),
     "Table of Contents.hhc: link 'Settings/options.html'"),
    ('default topic not listed', lambda f: edit(f / 'password.hhp', 'Default topic=Introduction/introduction.html', 'Default topic=index.html'),
     "default topic 'index.html'"),
]


class CheckHelpTest(unittest.TestCase):
    def run_check(self, folder):
        return subprocess.run([sys.executable, str(SCRIPT), str(folder)], capture_output=True, text=True)

    def test_the_real_project_passes(self):
        result = self.run_check(ROOT / 'help')
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_fault_is_reported(self):
        for name, damage, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as temp:
                folder = pathlib.Path(temp) / 'help'
                shutil.copytree(ROOT / 'help', folder)
                damage(folder)
                result = self.run_check(folder)
                self.assertEqual(result.returncode, 1, name)
                self.assertIn(expected, result.stderr)

    def test_outside_addresses_and_anchors_are_not_files(self):
        with tempfile.TemporaryDirectory() as temp:
            folder = pathlib.Path(temp) / 'help'
            shutil.copytree(ROOT / 'help', folder)
            edit(folder / TOPIC, '<h2>', '<a href="https://example.org/x">x</a> <a href="#top">top</a><h2>')
            self.assertEqual(self.run_check(folder).returncode, 0)


if __name__ == '__main__':
    unittest.main()
