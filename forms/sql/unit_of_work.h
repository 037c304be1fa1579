#pragma once
// forms::unit_of_work: a save's unit of work on a transaction (sqlca by default), as a scope.
//
//     forms::unit_of_work uow;                       // begins the unit of work now
//     if (dw_1->update() != 1 || dw_2->update() != 1) {
//       uow.rollback();                              // the status stays that of the failure
//       forms::sqlerror_box();                       // "错误" with sqlerrtext
//       return -1;
//     }
//     if (uow.commit() != 0) { forms::sqlerror_box(); return -1; }
//
// commit() and rollback() are the transaction's COMMIT and ROLLBACK: they end its unit of work,
// whoever began it. When the scope ends without either (a plain return, or a runtime error unwinding
// through it), the unit of work it began or joined is rolled back, so nothing it wrote stays
// pending past the event. A unit of work that someone else ended meanwhile, or a new one begun after
// that, is left alone.
#include "forms/sql/transaction.h"

namespace forms {

class unit_of_work {
 public:
  explicit unit_of_work(transaction& t = sqlca());
  ~unit_of_work();
  unit_of_work(const unit_of_work&) = delete;
  unit_of_work& operator=(const unit_of_work&) = delete;

  // 0 when the unit of work could begin (or was open already), -1 (not connected ...) otherwise.
  int status() const { return begin_status_; }
  // COMMIT: 0, or -1 with the driver's text, the unit of work then rolled back (nothing pending).
  int commit();
  // ROLLBACK: 0 or -1. After a successful rollback the transaction's status (sqlcode, sqlerrtext …)
  // is again that of the failed step before it, so the error box can show the database's text.
  int rollback();
  // The unit of work is still open and still the one this scope began or joined.
  bool active() const;

 private:
  transaction& t_;
  unsigned long long serial_ = 0;
  int begin_status_ = 0;
  bool ended_ = false;
};

}  // namespace forms
