#include "db/sqlite/sqlite3x_transaction.h"

#include "db/sqlite/sqlite3x_connection.h"

namespace sqlite3x {

sqlite3_transaction::sqlite3_transaction(sqlite3_connection& connection, bool start) : con_(connection) {
    if (start) begin();
}

sqlite3_transaction::~sqlite3_transaction() {
    if (!intrans_) return;
    try {
        con_.executenonquery("rollback");
    } catch (...) {
    }
}

void sqlite3_transaction::begin() {
    con_.executenonquery("begin");
    intrans_ = true;
}

// The flag changes only after the statement ran: a commit that fails leaves the
// transaction open, so the destructor still rolls it back.
void sqlite3_transaction::commit() {
    con_.executenonquery("commit");
    intrans_ = false;
}

void sqlite3_transaction::rollback() {
    con_.executenonquery("rollback");
    intrans_ = false;
}

}  // namespace sqlite3x
