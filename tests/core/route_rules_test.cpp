// The refusals of the route dialog as a table, without Qt.
