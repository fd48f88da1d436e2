about checking account: date, kind of movement, credit, debit, balance
heading תאריך
heading סוג תנועה
heading זכות
heading חובה
heading יתרה
date-column תאריך
description-column סוג תנועה
debit-column חובה
credit-column זכות
card-payment ישראכרט
card-payment לאומי קארד
card-payment מקס איט
card-payment כרטיסי אשראי
card-payment ויזה כאל
card-payment אמריקן אקספרס
card-payment דיינרס
