// The peripheral dialog's working copies and rules, without Qt.
