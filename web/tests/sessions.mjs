// The sessions the browser is checked on, in the headless key-script notation: each ends where
// its screen is compared.

// Week N's question answered, then its amount.
const week = (number, amount) => `${number}{Enter}${amount}{Enter}`;

// A budget whose third week spends more than the salary, left at the edit question.
export const negativeWeek = '{Shift}1' + '1800{Enter}' +
  `RENT{Enter}${week(1, 950)}${week(2, 950)}${week(3, 950)}${week(4, 950)}0{Enter}` +
  `CAR REPAIR{Enter}${week(3, 1250)}0{Enter}` + '{Enter}';
// The same budget back at the menu.
export const negativeWeekAtMenu = `${negativeWeek}0{Enter}`;
export const saved = `${negativeWeekAtMenu}3`;

// A session that ends at the main menu types one more key that the menu drops (a blank), so that
// the headless run also draws the date and time line before its script runs out: the menu
// polls for a key before it draws that line.
export const sessions = [
  { name: 'the title screen', keys: '' },
  { name: 'the main menu', keys: '{Shift} ' },
  { name: 'a new budget with a negative week', keys: negativeWeek },
  { name: 'an edit of a row', keys: `${negativeWeek}1{Enter}RENT AND RATES{Enter}${week(2, 1000)}0{Enter}` },
  { name: 'a change of the salary', keys: `${negativeWeek}16{Enter}2000{Enter}` },
  { name: 'a line entered with mistakes and edits',
    keys: '{Shift}112{Backspace}34{Left}{Left}9{End}.5{Home}{Del}{Enter}' },
  { name: 'an answer that is not a number', keys: '{Shift}1ABC{Enter}' },
  { name: 'the menu after SAVE BUDGET', keys: `${saved} ` },
  { name: 'the first page of HELP', keys: '{Shift}9' },
  { name: 'the third page of HELP', keys: '{Shift}9  ' },
  { name: 'the last page of HELP and its pause', keys: '{Shift}9   ' },
  { name: 'the menu after HELP', keys: '{Shift}9     ' },
  { name: 'the menu after PRINT BUDGET', keys: `${negativeWeekAtMenu}4 ` },
  // The last digit of the report's location comes from the column of the failing call, which
  // GCC (the headless program) and clang (the web build) count differently: that one cell is
  // only required to show a hexadecimal digit.
  { name: 'a fatal report awaiting its key',
    keys: `{Shift}1100{Enter}A{Enter}${week(1, '3E38')}0{Enter}B{Enter}${week(1, '3E38')}`,
    compilerDependentCell: { row: 8, column: 71 } },
  { name: 'a break in a line entry', keys: '{Shift}1{Ctrl+Break}' },
  { name: 'the exit screen', keys: '{Shift}0' },
];
