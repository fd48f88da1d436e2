about checking account: date, description, reference, debit and credit columns, balance
heading תאריך
heading תיאור הפעולה
heading אסמכתא
heading חובה
heading זכות
heading יתרה
date-column תאריך
description-column תיאור הפעולה
debit-column חובה
credit-column זכות
card-payment ישראכרט
card-payment לאומי קארד
card-payment מקס איט
card-payment כרטיסי אשראי
card-payment ויזה כאל
card-payment אמריקן אקספרס
card-payment דיינרס
