// The typed answer's edits as keys: what the field's text became, by typing,
// by a keyboard that sends input events alone, or by autocorrect replacing a
// word, turned into Backspaces and characters, never more than the keyboard
// queue holds.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { answerEdit, answerText, kQueueRoom } from '../../platform/page/answer.js';

test('an edit becomes the Backspaces and characters that make it', () => {
  const cases = [
    // sent, field's text, Backspaces, characters, what the program then holds
    ['', 'A', 0, 'A', 'A'],
    ['Ad', 'Ada', 0, 'a', 'Ada'],
    ['Ada', 'Ad', 1, '', 'Ad'],
    ['Ada', '', 3, '', ''],
    // Autocorrect replaces the word it was on.
    ['teh', 'the', 2, 'he', 'the'],
    ['Ada lov', 'Ada love ', 0, 'e ', 'Ada love '],
    ['250', '-2.5', 3, '-2.5', '-2.5'],
    ['&h', '&HFF', 1, 'HFF', '&HFF'],
    ['same', 'same', 0, '', 'same'],
    // Past the queue's room the rest is dropped, as a sixteenth key is.
    ['', 'abcdefghijklmnopq', 0, 'abcdefghijklmno', 'abcdefghijklmno'],
    ['abc', 'xyzxyzxyzxyzxyzxyz', 3, 'xyzxyzxyzxyz', 'xyzxyzxyzxyz'],
    // So many Backspaces that no character fits: none is sent, and the
    // program holds what is left of the old text.
    ['abcdefghijklmnopqr', 'x', 15, '', 'abc'],
  ];
  for (const [sent, value, backspaces, added, text] of cases) {
    const edit = answerEdit(sent, value);
    assert.deepEqual(edit, { backspaces, added, text }, `${JSON.stringify(sent)} to ${JSON.stringify(value)}`);
    assert.ok(edit.backspaces + edit.added.length <= kQueueRoom);
  }
  assert.equal(kQueueRoom, 15);
});

test('only what the font has is typed', () => {
  assert.equal(answerText('Zoë 😀 ~1'), 'Zo  ~1');
  assert.equal(answerText('tab\there'), 'tabhere');
});
